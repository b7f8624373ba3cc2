// Host files now live in the host's seam, pc/host/host_file.h: this name stays for the files
// that still include it from here.
#pragma once

#include "pc/host/host_file.h"
