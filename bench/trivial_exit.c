/* The baseline of the launcher's own cost: a native program that only
   starts and exits. It is run with the same arguments as the launcher, so
   that what the kernel and the dynamic loader spend on them is not counted
   as the launcher's. */
int main(void) { return 0; }
