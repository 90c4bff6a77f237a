/*
 * Constructs views and copies them field by field; a new field must be listed here to be copied.
 */
#include "VNView.h"

VNView::VNView(QObject* parent) : QObject(parent) {}

VNView::VNView(const VNView& other)
    : QObject(nullptr),
      m_nID(other.m_nID),
      m_strName(other.m_strName),
      m_nLayoutIndex(other.m_nLayoutIndex),
      m_nTime(other.m_nTime),
      m_nPlanID(other.m_nPlanID),
      m_chMap(other.m_chMap)
{
}
