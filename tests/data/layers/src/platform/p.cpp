#include "platform/desktop/d.h"
