// Services used everywhere, one header for them all: subscriber lists, messages and their
// catalogue, the command line and the data directory, times, numbers and texts, positions,
// and the browser. Each part has a header of its own; include that where one part is enough.
#pragma once
#include "core/datetime.h"
#include "core/file_utils.h"
#include "core/svc_abonnementen.h"
#include "core/svc_browser.h"
#include "core/svc_getallen.h"
#include "core/svc_meldingen.h"
#include "core/svc_opdrachtregel.h"
#include "core/svc_posities.h"
#include "core/svc_tijden.h"
#include "core/types.h"
