#pragma once

// The heap blocks that a reader carves the records of one message from. Reading a reply makes
// thousands of small records; taking them from 16 KiB blocks instead of one heap allocation each
// saves the allocator's time and, since freed blocks are kept for the next message, the page
// faults of memory returned to the system and touched again. A block goes back when the last
// record carved from it is freed, from whatever thread; records stay ordinary heap objects to
// their owners (TROComplexType's operator new and delete come here).

#include <cstddef>

class TRORecordBlocks {
public:
    TRORecordBlocks() = default;
    ~TRORecordBlocks();
    TRORecordBlocks(const TRORecordBlocks&) = delete;
    TRORecordBlocks& operator=(const TRORecordBlocks&) = delete;

    // While a scope lives, records allocated on its thread are carved from `blocks`.
    class Scope {
    public:
        explicit Scope(TRORecordBlocks& blocks);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TRORecordBlocks* previous_;
    };

    // Lets go of the block being carved (its records keep it until they are freed).
    void Release();

    // The memory of one record: from the blocks of the thread's scope, else from the heap.
    static void* Allocate(std::size_t size);
    static void Free(void* memory) noexcept;

private:
    struct Block;
    void* Carve(std::size_t size);
    static void Unhold(Block* block) noexcept;

    Block* current_ = nullptr;
};
