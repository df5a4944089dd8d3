// A scripted stand-in for the code-index server, for the protocol faults the
// real server never produces. The client starts it as <installation>/bin/index
// with the real server's arguments and the installation as its working
// directory, where its script lies:
// - each request n (from 1) is recorded in request-<n>: the block's first
//   296 bytes and the first 4096 bytes of its data;
// - reply-<opcode>, when present, is copied to the block from offset 0 as
//   the reply; fill-<opcode> first fills the data area with 'A' to the end
//   of the block, so that no string there ends;
// - a request whose opcode has no reply file is answered with the block as
//   it is; the shutdown request (22) ends the program;
// - its arguments are recorded in "arguments", one a line.
#include "editor/clang/CodeIndexProtocol.h"

#include "base/SharedMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

} // namespace

int main(int argc, char** argv)
{
    std::ofstream arguments("arguments");
    for (int i = 0; i < argc; ++i)
        arguments << argv[i] << '\n';
    arguments.close();
    if (argc != 7)
        return 2;
    SharedMemory block;
    NamedSemaphore callSemaphore;
    NamedSemaphore returnSemaphore;
    if (!block.open(argv[3], CodeIndex::BlockSize) || !callSemaphore.open(argv[4]) || !returnSemaphore.open(argv[5]))
        return 1;
    uint8_t* bytes = static_cast<uint8_t*>(block.address());
    for (int request = 1;; ++request) {
        if (!callSemaphore.wait(-1))
            return 1;
        std::ofstream("request-" + std::to_string(request), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes), CodeIndex::DataOffset + 4096);
        int32_t opcode;
        std::memcpy(&opcode, bytes, 4);
        if (opcode == CodeIndex::Shutdown)
            return 0;
        const std::string suffix = std::to_string(opcode);
        if (exists("fill-" + suffix))
            std::memset(bytes + CodeIndex::DataOffset, 'A', CodeIndex::BlockSize - CodeIndex::DataOffset);
        std::ifstream reply("reply-" + suffix, std::ios::binary);
        const std::string image((std::istreambuf_iterator<char>(reply)), std::istreambuf_iterator<char>());
        std::memcpy(bytes, image.data(), std::min(image.size(), CodeIndex::BlockSize));
        returnSemaphore.post();
    }
}
