#pragma once

// The heap blocks that a reader carves the records of one message from. Reading a reply makes
// thousands of small records; taking them from 16 KiB blocks instead of one heap allocation each
// saves the allocator's time and, since freed blocks are kept for the next message, the page
// faults of memory returned to the system and touched again. A block goes back when the last
// record carved from it is freed, from whatever thread; records stay ordinary heap objects to
// their owners (TROComplexType's operator new and delete come here).

#include <atomic>
#include <cstddef>

// Under AddressSanitizer every record is a heap allocation of its own, so a use after free is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
#define SELFIX_RECORDS_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SELFIX_RECORDS_APART 1
#endif
#endif

class TRORecordBlocks {
public:
    TRORecordBlocks() = default;
    ~TRORecordBlocks();
    TRORecordBlocks(const TRORecordBlocks&) = delete;
    TRORecordBlocks& operator=(const TRORecordBlocks&) = delete;

    // While a scope lives, records allocated on its thread are carved from `blocks`.
    class Scope {
    public:
        explicit Scope(TRORecordBlocks& blocks) : previous_(scoped_) { scoped_ = &blocks; }
        ~Scope() { scoped_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TRORecordBlocks* previous_;
    };

    // While a batch lives on a thread, what is freed on it goes back to its blocks in one step
    // per run of frees from one block instead of one atomic step each. A reply's records are
    // freed in about the order they were carved, so runs are long.
    class FreeBatch {
    public:
        FreeBatch();
        ~FreeBatch();
        FreeBatch(const FreeBatch&) = delete;
        FreeBatch& operator=(const FreeBatch&) = delete;
    };

    // Lets go of the block being carved (its records keep it until they are freed).
    void Release();

    // The memory of one record: from the blocks of the thread's scope, else from the heap.
    static void* Allocate(std::size_t size) {
#ifndef SELFIX_RECORDS_APART
        if (TRORecordBlocks* blocks = scoped_; blocks && size <= kMaxCarved)
            return blocks->Carve(size);
#endif
        return AllocateApart(size);
    }
    static void Free(void* memory) noexcept;

private:
    static constexpr std::size_t kBlockBytes = 16 * 1024;
    // Larger records come from the heap, so that one block holds many.
    static constexpr std::size_t kMaxCarved = kBlockBytes / 8;
    // Every record is preceded by the block it was carved from (null: a heap allocation of its
    // own). Records and array cells hold nothing aligned beyond a pointer, so the prefix is one
    // pointer.
    static constexpr std::size_t kPrefix = sizeof(void*);
    static constexpr std::size_t Rounded(std::size_t size) {
        return (size + kPrefix - 1) / kPrefix * kPrefix;
    }

    struct Block {
        // Records carved from the block and not yet freed, plus kCarverHolds - Carved while a
        // reader carves from it (see RecordBlocks.cpp).
        std::atomic<std::size_t> Holds;
        std::size_t Carved = 0; // only the reader that carves touches it
        char* Next = nullptr;
        char* End = nullptr;
    };

    void* Carve(std::size_t size) {
        const std::size_t need = kPrefix + Rounded(size);
        Block* block = current_;
        if (!block || static_cast<std::size_t>(block->End - block->Next) < need)
            block = NextBlock();
        char* memory = block->Next;
        block->Next += need;
        ++block->Carved;
        *reinterpret_cast<Block**>(memory) = block;
        return memory + kPrefix;
    }
    // Lets go of the current block and starts carving a fresh one.
    Block* NextBlock();
    static void* AllocateApart(std::size_t size);
    // Drops `holds` of the block's holds; the last one gives the block back.
    static void Unhold(Block* block, std::size_t holds) noexcept;

    static inline thread_local TRORecordBlocks* scoped_ = nullptr;
    Block* current_ = nullptr;
};
