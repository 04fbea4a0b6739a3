#include <unistd.h>

#include <iostream>

#include "zorpel/archive/tools.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return zorpel::archive::run_pkunzip(args, {std::cin, std::cout, std::cerr, ::isatty(0) == 1});
}
