#include "Widget_LocalPlayback_Fisheye.h"

Widget_LocalPlayback_Fisheye::Widget_LocalPlayback_Fisheye(QWidget* parent) : Widget_DialogBase(parent)
{
}
