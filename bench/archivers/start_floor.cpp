// A program that does nothing: the start-up floor of a program that links
// the same libraries (see CMakeLists.txt). The loader maps and binds them
// all the same.
int main() {
    return 0;
}
