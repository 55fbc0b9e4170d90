// The fake back-end as a program: serves on loopback until killed.
int main() { return 0; }
