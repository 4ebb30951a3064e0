#pragma once

// Makes the market's components known to the data loader; safe to call more than once.
void RegisterMarketTypes();
