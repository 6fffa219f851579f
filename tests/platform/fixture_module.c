/* A module for the loader tests. */
__attribute__((visibility("default"))) int VlFixtureAnswer(void) { return 42; }
