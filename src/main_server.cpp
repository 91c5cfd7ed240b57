// zandrok-server: the scores server (its options, listening, routes, storage
// and verifiers are in src/server/).
#include <cstdio>

int main() {
  std::fputs("zandrok-server: not built yet\n", stderr);
  return 2;
}
