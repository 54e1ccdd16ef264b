#include "platform/Platform.h"

int main(int argc, char** argv) {
  plat::InitProcess(argc, argv);
  return 0;
}
