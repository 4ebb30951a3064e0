#pragma once

// Makes the framework's components known to the data loader; safe to call more than once.
void RegisterFoundationTypes();
