#include "pos/data/LocalSchema.h"
#include <gtest/gtest.h>
