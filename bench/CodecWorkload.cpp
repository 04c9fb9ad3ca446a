/*
 * Encodes and decodes one list of vehicles two ways, through TROBinMessage and through protobuf,
 * so that benchmarks can set like against like. BinCodec makes the list; PeerCodec copies it field
 * by field into its own message and needs nothing of the source afterwards. Compressed protobuf
 * bytes carry a length prefix that Deflate writes and Inflate reads. The messages and byte buffers
 * are members kept between calls, so a reference returned by PeerCodec::Encode lasts only until
 * the next Encode.
 */
#include "CodecWorkload.h"

#include <stdexcept>
#include <zlib.h>

namespace {

// Writes the uncompressed length as four bytes in the machine's own byte order, then the zlib
// stream; Inflate needs that length to size its output.
void Deflate(const std::string& in, std::string& out) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    out.resize(size + 4);
    const auto n = static_cast<std::uint32_t>(in.size());
    std::memcpy(out.data(), &n, 4);
    if (compress2(reinterpret_cast<Bytef*>(out.data() + 4), &size,
                  reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflate failed");
    // compress2 has replaced the bound in size with the real length, so this cuts off the unused
    // tail.
    out.resize(size + 4);
}

void Inflate(const std::string& in, std::string& out) {
    std::uint32_t n;
    std::memcpy(&n, in.data(), 4);
    out.resize(n);
    uLongf size = n;
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(in.data() + 4),
                   static_cast<uLong>(in.size() - 4)) != Z_OK ||
        size != n)
        throw std::runtime_error("inflate failed");
}

} // namespace

BinCodec::BinCodec(int records, bool compress) : list_(MakeVehicles(records)) {
    RegisterFixtures();
    message_.UseCompression = compress;
    message_.CompressionBufferSize = 524288;
}

// Writes from list_, so it belongs before FreeList.
QByteArray BinCodec::Encode() {
    message_.InitializeRequestMessage(nullptr, "tTestLibrary", "tTestService", "Many");
    message_.Serializer().WriteArray("Result", tVehicleArray::ClassInfo, list_.get(), -1);
    message_.Finalize();
    return message_.WriteToStream();
}

void BinCodec::Decode(const QByteArray& wire) {
    Read(wire);
}

std::unique_ptr<TROPersistent> BinCodec::Read(const QByteArray& wire) {
    reader_.ReadFromStream(wire);
    std::unique_ptr<TROPersistent> read;
    reader_.Serializer().ReadArray("Result", tVehicleArray::ClassInfo, read, -1);
    // Released before the check, so a message that yields no list still leaves no stream behind in
    // reader_.
    reader_.FreeStream();
    if (!read)
        throw std::runtime_error("nothing read");
    return read;
}

PeerCodec::PeerCodec(const tVehicleArray& list, bool compress) : compress_(compress) {
    for (int i = 0; i < list.Count(); ++i) {
        tVehicle* v = list.Items(i);
        selfix_bench::Vehicle* p = list_.add_items();
        p->set_vehicle_id(v->VehicleID());
        p->set_publish(v->Publish());
        p->set_trim(v->Trim().toStdString());
        p->set_year(v->Year());
        p->mutable_make()->set_make_id(v->GetMake()->MakeID());
        p->mutable_make()->set_make(v->GetMake()->Make().toStdString());
    }
}

const std::string& PeerCodec::Encode() {
    list_.SerializeToString(&serialized_);
    if (!compress_)
        return serialized_;
    Deflate(serialized_, deflated_);
    return deflated_;
}

const std::string& PeerCodec::Plain(const std::string& wire) {
    if (!compress_)
        return wire;
    // inflated_ is apart from the buffers Encode fills, so wire may be the very reference Encode
    // returned, as in the round trips.
    Inflate(wire, inflated_);
    return inflated_;
}

void PeerCodec::DecodeHeap(const std::string& wire) {
    selfix_bench::VehicleList read;
    if (!read.ParseFromString(Plain(wire)))
        throw std::runtime_error("parse failed");
}

std::unique_ptr<selfix_bench::VehicleList> PeerCodec::ReadHeap(const std::string& wire) {
    auto read = std::make_unique<selfix_bench::VehicleList>();
    if (!read->ParseFromString(Plain(wire)))
        throw std::runtime_error("parse failed");
    return read;
}

selfix_bench::VehicleList* PeerCodec::ReadArena(const std::string& wire,
                                                google::protobuf::Arena& arena) {
    // The arena owns the message: the caller must not delete it, nor use it once the arena is
    // gone.
    auto* read = google::protobuf::Arena::CreateMessage<selfix_bench::VehicleList>(&arena);
    if (!read->ParseFromString(Plain(wire)))
        throw std::runtime_error("parse failed");
    return read;
}

void PeerCodec::DecodeArena(const std::string& wire) {
    google::protobuf::Arena arena;
    auto* read = google::protobuf::Arena::CreateMessage<selfix_bench::VehicleList>(&arena);
    if (!read->ParseFromString(Plain(wire)))
        throw std::runtime_error("parse failed");
}
