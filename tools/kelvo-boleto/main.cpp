#include "tools/kelvo-boleto/BoletoConsole.h"

#include <malloc.h>

#include <iostream>

int main(int argc, char** argv)
{
    // The PDF writer grows large buffers page after page; glibc would map and unmap each of them
    // (a page fault per 4 KB every time) and give the heap back after each. Kept on the heap, a
    // run of 500 slips takes a fifth of the time.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tools::boletoConsoleMain(args, std::cout, std::cerr);
}
