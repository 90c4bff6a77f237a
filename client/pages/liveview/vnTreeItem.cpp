/*
 * Makes a node with layout index 0 and no channels; a parent, if given, deletes it along with
 * itself.
 */
#include "vnTreeItem.h"

vnTreeItem::vnTreeItem(QObject* parent) : QObject(parent) {}
