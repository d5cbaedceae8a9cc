// Images and pages of the data server: the selection map, the current-chart archives, the
// meteo pages and the small web pages the info file points at. Each part has a header of its
// own: the coastline and selection map (kustlijn.h), the current charts (stroomkaarten.h) and
// the pages (paginas.h); the PNG writer (png_schrijver.h) serves the images.
#pragma once
#include "publish/kustlijn.h"
#include "publish/paginas.h"
#include "publish/stroomkaarten.h"
