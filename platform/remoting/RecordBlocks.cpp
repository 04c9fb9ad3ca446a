#include "platform/remoting/RecordBlocks.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// While a reader carves from a block, the block's count holds this much more than the records
// not yet freed: carving counts in the reader's own field, and the reader settles the difference
// in one step when it lets the block go, so no carving takes an atomic step.
constexpr std::size_t kCarverHolds = std::size_t(1) << 40;
// Freed blocks kept for the next message: 4 MiB.
constexpr std::size_t kKeptBlocks = 256;

// The frees a FreeBatch of this thread put off: `Count` of them from `Block`.
struct PendingFrees {
    int Depth = 0;
    void* Block = nullptr;
    std::size_t Count = 0;
};
thread_local PendingFrees pendingFrees;

// Freed blocks, shared by every thread. Never destroyed: records of static objects may be freed
// after everything else.
class BlockPool {
public:
    void* Take(std::size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                void* block = free_.back();
                free_.pop_back();
                return block;
            }
        }
        return ::operator new(bytes);
    }
    void Give(void* block) {
        {
            std::lock_guard lock(mutex_);
            if (free_.size() < kKeptBlocks) {
                free_.push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }

private:
    std::mutex mutex_;
    std::vector<void*> free_;
};

BlockPool& Pool() {
    static auto* pool = new BlockPool;
    return *pool;
}

} // namespace

TRORecordBlocks::~TRORecordBlocks() {
    Release();
}

void TRORecordBlocks::Unhold(Block* block, std::size_t holds) noexcept {
    if (block->Holds.fetch_sub(holds, std::memory_order_acq_rel) == holds) {
        block->~Block();
        Pool().Give(block);
    }
}

void TRORecordBlocks::Release() {
    if (Block* block = std::exchange(current_, nullptr))
        Unhold(block, kCarverHolds - block->Carved);
}

TRORecordBlocks::Block* TRORecordBlocks::NextBlock() {
    Release();
    void* storage = Pool().Take(kBlockBytes);
    auto* block = new (storage) Block{kCarverHolds};
    block->Next = static_cast<char*>(storage) + Rounded(sizeof(Block));
    block->End = static_cast<char*>(storage) + kBlockBytes;
    current_ = block;
    return block;
}

void* TRORecordBlocks::AllocateApart(std::size_t size) {
    char* memory = static_cast<char*>(::operator new(kPrefix + size));
    *reinterpret_cast<Block**>(memory) = nullptr;
    return memory + kPrefix;
}

TRORecordBlocks::FreeBatch::FreeBatch() {
    ++pendingFrees.Depth;
}

TRORecordBlocks::FreeBatch::~FreeBatch() {
    PendingFrees& pending = pendingFrees;
    if (--pending.Depth == 0 && pending.Count) {
        Unhold(static_cast<Block*>(pending.Block), pending.Count);
        pending.Block = nullptr;
        pending.Count = 0;
    }
}

void TRORecordBlocks::Free(void* memory) noexcept {
    if (!memory)
        return;
    char* start = static_cast<char*>(memory) - kPrefix;
    Block* block = *reinterpret_cast<Block**>(start);
    if (!block) {
        ::operator delete(start);
        return;
    }
    PendingFrees& pending = pendingFrees;
    if (pending.Depth == 0) {
        Unhold(block, 1);
    } else if (pending.Block == block) {
        ++pending.Count;
    } else {
        if (pending.Count)
            Unhold(static_cast<Block*>(pending.Block), pending.Count);
        pending.Block = block;
        pending.Count = 1;
    }
}
