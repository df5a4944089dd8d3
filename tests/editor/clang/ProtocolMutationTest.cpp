// Both sides of the code-index protocol under seeded mutations of real
// messages: the requests the client writes, served by the server's decoder
// with a real libclang, and the replies the server gives, read by the
// client's checks and iterations. Every message ends in bounded time; the
// sanitizer build catches any read or write past a block.
#include "ByteMutator.h"
#include "ClangFuzzHarness.h"
#include "ClangTestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::vector<const char*> kTokens = {
    "\xff\xff\xff\x7f", "\xff\xff\xff\xff", "\x01\x00\x00\x00", "\x80", "", "-x", "c", "/virtual/fuzz.c", "\x0b"};

TEST(ProtocolMutation, MutatedRequestsAndRepliesEndInBoundedTime)
{
    clangfuzz::RequestHarness& harness = clangfuzz::RequestHarness::instance();
    const std::vector<QByteArray> requests = harness.seeds();
    std::vector<QByteArray> replies;
    for (const QByteArray& request : requests) {
        int32_t opcode;
        std::memcpy(&opcode, request.constData() + 1, sizeof opcode);
        for (int32_t replying : clangfuzz::kReplyOpcodes)
            if (replying == opcode)
                replies.push_back(harness.replyTo(request, opcode));
    }
    ASSERT_EQ(requests.size(), 21u);
    ASSERT_EQ(replies.size(), 11u);
    // The replies carry what the unit holds: the outline's symbols, the
    // completions.
    EXPECT_GT(replies[6].size(), 400);
    EXPECT_GT(replies[10].size(), 400);

    const double start = processCpuMs();
    ByteMutator requestMutator(kTokens, {16, 4}, 7, &requests);
    for (int round = 0; round < 1500; ++round) {
        const QByteArray input = requestMutator.mutate(requests[size_t(round) % requests.size()]);
        clangfuzz::runRequest(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }
    ByteMutator replyMutator(kTokens, {16, 4}, 11, &replies);
    for (int round = 0; round < 20000; ++round) {
        const QByteArray input = replyMutator.mutate(replies[size_t(round) % replies.size()]);
        clangfuzz::runReply(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }
    EXPECT_LT(processCpuMs() - start, 120000.0);
}

} // namespace
