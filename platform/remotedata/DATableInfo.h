#pragma once

// The static description of a typed table that a schema's "table" block declares; generated code
// emits one constant per table and TDADataTable builds its fields and parameters from it.

#include "platform/remotedata/DAFields.h"

// How a detail table follows its master: the master's link fields become a where clause on the
// detail's fields, or the values of the detail's parameters of those names.
enum class TDADetailMapping : std::uint8_t { WhereClause, Parameters };

// Options of a detail's link to its master.
enum TDALinkOption : std::uint8_t {
    kDACascadeOpen = 0x01,         // opening the master opens the detail
    kDACascadeClose = 0x02,        // closing the master closes the detail
    kDACascadeApplyUpdates = 0x04, // the master's apply-updates sends the detail's changes too
    kDACascadeDelete = 0x08,       // deleting a master row deletes the detail rows of it
};

// Options of a table as the master of its details.
enum TDAMasterOption : std::uint8_t {
    // A fetch of the master brings, in the same request, the rows of every detail that opens with
    // it (and, where they have the option too, those of their details).
    kDAAllInOneFetch = 0x01,
};

struct TDAFieldInfo {
    const char* Name;
    TDADataType Type;
    int Size;
    std::uint8_t Flags;
    const char* Default; // the default's text form (a where-clause constant), or null
};

struct TDAParamInfo {
    const char* Name;
    TDADataType Type;
};

struct TDATableInfo {
    const char* LogicalName;
    const TDAFieldInfo* Fields;
    int FieldCount;
    const TDAParamInfo* Params = nullptr;
    int ParamCount = 0;
    std::uint8_t MasterOptions = 0;
    // The master link: null MasterTable when the table is no detail.
    const char* MasterTable = nullptr;
    const char* const* MasterFields = nullptr;
    const char* const* DetailFields = nullptr;
    int LinkFieldCount = 0;
    TDADetailMapping Mapping = TDADetailMapping::WhereClause;
    std::uint8_t LinkOptions = 0;
    // The business-rules identifier the table is given when it is created (may be null).
    const char* BusinessRulesID = nullptr;
};
