#include <unistd.h>

#include <cstdlib>

#include <iostream>

#include "zorpel/archive/tools.h"

int main(int argc, char** argv) {
  // With TZ unset, every local-time conversion (one per member inside
  // libzip) stats /etc/localtime again; naming the zone once avoids that.
  ::setenv("TZ", ":/etc/localtime", 0);
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return zorpel::archive::run_pkzip(args, {std::cin, std::cout, std::cerr, ::isatty(0) == 1});
}
