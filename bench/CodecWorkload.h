#pragma once

// The workload of the codec benchmarks, the same content in the binary message and in protobuf:
// a reply of vehicles (10,000 by default), each with a nested make.

#include "tests/platform/remoting/TestService.h"

#include "platform/remoting/BinMessage.h"

#include "codec_peer.pb.h"

#include <google/protobuf/arena.h>

#include <string>

constexpr int kCodecRecords = 10000;

// The binary message side: one message object reused for every encode and one for every decode,
// as a proxy reuses its message (it frees the message's stream after each call).
class BinCodec {
public:
    explicit BinCodec(int records, bool compress);
    QByteArray Encode();
    // Reads `wire` into a new list; the list is freed on return.
    void Decode(const QByteArray& wire);
    // Reads `wire` into a new list and hands it over.
    std::unique_ptr<TROPersistent> Read(const QByteArray& wire);
    const tVehicleArray& List() const { return *list_; }
    // Frees the list the messages are made from.
    void FreeList() { list_.reset(); }

private:
    TROBinMessage message_;
    TROBinMessage reader_;
    std::unique_ptr<tVehicleArray> list_;
};

// The protobuf side; `compress` deflates the serialized bytes with zlib's default level as the
// binary message does.
class PeerCodec {
public:
    PeerCodec(const tVehicleArray& list, bool compress);
    const std::string& Encode();
    void DecodeHeap(const std::string& wire);
    void DecodeArena(const std::string& wire);
    // Parses `wire` into a new message on the heap, or on `arena`, and hands it over.
    std::unique_ptr<selfix_bench::VehicleList> ReadHeap(const std::string& wire);
    selfix_bench::VehicleList* ReadArena(const std::string& wire, google::protobuf::Arena& arena);
    // Frees the message the bytes are made from.
    void FreeList() { selfix_bench::VehicleList().Swap(&list_); }

private:
    const std::string& Plain(const std::string& wire);

    bool compress_;
    selfix_bench::VehicleList list_;
    std::string serialized_;
    std::string deflated_;
    std::string inflated_;
};
