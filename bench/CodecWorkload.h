#pragma once

// The workload of the codec benchmarks, the same content in the binary message and in protobuf:
// a reply of vehicles (10,000 by default), each with a nested make.

#include "tests/platform/remoting/TestService.h"

#include "platform/remoting/BinMessage.h"

#include "codec_peer.pb.h"

#include <google/protobuf/arena.h>

#include <string>

constexpr int kCodecRecords = 10000;

// The binary message side: one message object reused for every encode, as a proxy does.
class BinCodec {
public:
    explicit BinCodec(int records, bool compress);
    QByteArray Encode();
    // Reads `wire` into a new list; the list is freed on return.
    void Decode(const QByteArray& wire);
    const tVehicleArray& List() const { return *list_; }

private:
    TROBinMessage message_;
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

private:
    const std::string& Plain(const std::string& wire);

    bool compress_;
    selfix_bench::VehicleList list_;
    std::string serialized_;
    std::string deflated_;
    std::string inflated_;
};
