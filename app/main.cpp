#include "platform/Engine.h"
int main() { engine::Engine e; e.Frame(0.016f); return 0; }
