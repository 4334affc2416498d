#include "opf/exceptions.h"
