// Linked with every object of one floor and only the floors below it: the
// link fails when that floor calls a floor above it.
int main() { return 0; }
