#pragma once

// Filling generated records and arrays with distinct non-empty values, and comparing two of them
// field by field, by walking their class tables.

#include "platform/remoting/Array.h"

// Gives every field of `record` a value derived from `seed` (two seeds give different values in
// every field). Nested records and arrays are created and filled down to `depth` levels; below
// that they stay absent.
void FillRecord(TROComplexType& record, int seed, int depth = 2);
void FillArray(TROArray& array, int seed, int depth = 2);

// Deep equality of two wire objects; an absent object equals an empty one, since the writer
// creates and writes every absent object field.
bool SameValue(TROPersistent* a, TROPersistent* b);
bool SameField(TROComplexType& a, TROComplexType& b, int index);
