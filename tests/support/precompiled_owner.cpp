// Owns a precompiled copy of the tests' common headers (tests/CMakeLists.txt); the test programs
// and helper libraries reuse it. In the helper-library owner this main is never linked.
int main()
{
    return 0;
}
