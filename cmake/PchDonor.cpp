// The one source of the targets that make the precompiled headers (cmake/Driver.cmake): a
// program that does nothing.
int main() { return 0; }
