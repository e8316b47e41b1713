// Holds the precompiled Qt headers that every Qt test program reuses; runs nothing.
int main() {
    return 0;
}
