// Where the build knows no way to ask the processor what it offers: no
// feature, so that calendar runs a version that any processor of the
// target runs.
#include "not_profiled.h"
#include "year_loop.h"

NOT_PROFILED cpu_features this_processor()
{
    return 0;
}
