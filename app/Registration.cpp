/*
 * Hands the registration call straight on to the foundation types' registration.
 */
#include "app/Registration.h"

#include "foundation/RegisterFoundationTypes.h"

void RegisterAllTypes() { RegisterFoundationTypes(); }
