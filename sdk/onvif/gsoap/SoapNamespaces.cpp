// The one namespace table of the process's SOAP runtime; the generated proxies and
// services install their own copies, the runtime falls back to this one.
#include "soapH.h"

#include "DeviceBinding.nsmap"
