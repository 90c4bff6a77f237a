#include "previewtreelist.h"

previewtreelist::previewtreelist(QWidget* parent) : QTreeView(parent) {}
