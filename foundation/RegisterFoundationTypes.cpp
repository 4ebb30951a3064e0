#include "foundation/RegisterFoundationTypes.h"

void RegisterFoundationTypes() {}
