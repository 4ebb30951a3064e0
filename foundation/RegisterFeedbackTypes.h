#pragma once

// Makes the input and feedback components known to the data loader; safe to call more than
// once.
void RegisterFeedbackTypes();
