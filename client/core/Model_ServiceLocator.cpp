#include "Model_ServiceLocator.h"

int Model_ServiceLocator::vn_nLoginType = 0;
