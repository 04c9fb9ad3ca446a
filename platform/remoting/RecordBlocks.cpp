#include "platform/remoting/RecordBlocks.h"

#include <atomic>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

// Under AddressSanitizer every record is a heap allocation of its own, so a use after free is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
#define SELFIX_RECORDS_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SELFIX_RECORDS_APART 1
#endif
#endif

struct TRORecordBlocks::Block {
    // Records carved from the block and not yet freed, plus one while a reader carves from it.
    std::atomic<std::size_t> Holds{1};
    char* Next = nullptr;
    char* End = nullptr;
};

namespace {

constexpr std::size_t kBlockBytes = 16 * 1024;
// Larger records come from the heap, so that one block holds many.
constexpr std::size_t kMaxCarved = kBlockBytes / 8;
// Freed blocks kept for the next message: 4 MiB.
constexpr std::size_t kKeptBlocks = 256;
// Every record is preceded by the block it was carved from (null: a heap allocation of its own);
// the prefix keeps the record aligned as the heap aligns it.
constexpr std::size_t kPrefix = alignof(std::max_align_t);

constexpr std::size_t Rounded(std::size_t size) {
    return (size + kPrefix - 1) / kPrefix * kPrefix;
}

thread_local TRORecordBlocks* current = nullptr;

// Freed blocks, shared by every thread. Never destroyed: records of static objects may be freed
// after everything else.
class BlockPool {
public:
    void* Take() {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                void* block = free_.back();
                free_.pop_back();
                return block;
            }
        }
        return ::operator new(kBlockBytes);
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

TRORecordBlocks::Scope::Scope(TRORecordBlocks& blocks) : previous_(current) {
    current = &blocks;
}

TRORecordBlocks::Scope::~Scope() {
    current = previous_;
}

void TRORecordBlocks::Unhold(Block* block) noexcept {
    if (block->Holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        Pool().Give(block);
    }
}

void TRORecordBlocks::Release() {
    if (current_)
        Unhold(std::exchange(current_, nullptr));
}

void* TRORecordBlocks::Carve(std::size_t size) {
    const std::size_t need = kPrefix + Rounded(size);
    if (!current_ || static_cast<std::size_t>(current_->End - current_->Next) < need) {
        Release();
        void* storage = Pool().Take();
        auto* block = new (storage) Block;
        block->Next = static_cast<char*>(storage) + Rounded(sizeof(Block));
        block->End = static_cast<char*>(storage) + kBlockBytes;
        current_ = block;
    }
    char* memory = current_->Next;
    current_->Next += need;
    current_->Holds.fetch_add(1, std::memory_order_relaxed);
    *reinterpret_cast<Block**>(memory) = current_;
    return memory + kPrefix;
}

void* TRORecordBlocks::Allocate(std::size_t size) {
#ifndef SELFIX_RECORDS_APART
    if (current && size <= kMaxCarved)
        return current->Carve(size);
#endif
    char* memory = static_cast<char*>(::operator new(kPrefix + size));
    *reinterpret_cast<Block**>(memory) = nullptr;
    return memory + kPrefix;
}

void TRORecordBlocks::Free(void* memory) noexcept {
    if (!memory)
        return;
    char* start = static_cast<char*>(memory) - kPrefix;
    if (Block* block = *reinterpret_cast<Block**>(start))
        Unhold(block);
    else
        ::operator delete(start);
}
