#pragma once

#include "engine/x.h"
#include "../engine/x.h"
#include "controls/ok.h"
#include "platform/desktop/d.h"
#include "platform/platform.h"
#include <QWidget>
