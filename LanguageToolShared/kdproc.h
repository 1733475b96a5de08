// Device table: every per-device fact of the toolchain (names, device ids
// and type numbers, instruction-set family, program and data memory
// geometry, pages, banks, general-purpose registers, extended mode).
//
// A device id is 1 to KD_NUM_DEVICES; every number in that range names a
// device. Queries that take an id end the program through the assertion
// facility (kdassert.h) for any other id. Ids never appear in files: object
// files store the device type number.
#ifndef LANGUAGETOOLSHARED_KDPROC_H
#define LANGUAGETOOLSHARED_KDPROC_H

#include <cstdint>

// Instruction-set family code.
typedef int InstSet;

enum {
    KD_FAMILY_MELL = 1, // 14-bit program words
    KD_FAMILY_NEDD = 2, // 16-bit program words (the older family)
    KD_FAMILY_LORN = 3, // 12-bit program words
    KD_FAMILY_RUSK = 4  // 16-bit instructions, byte-addressed program memory
};

enum { KD_NUM_DEVICES = 376 };

// Family code 1 to 4 of the device.
InstSet getInstSet(int32_t id);

// The device's name as written after "-p"; a constant string of the table.
const char *getQelProcName(int32_t id);

// Device type number (the object file's proc_type).
uint16_t getQelProcType(int32_t id);

// Device id of a type number; an unknown type number is a broken invariant
// (test it with isQelProcTypeSupported first).
int32_t convertQelProcType(int32_t type);

// 1 when some device has the type number, else 0.
int isQelProcTypeSupported(int32_t type);

// Looks a device name up, ignoring case, matching in full. Returns 1 and
// stores the id in *id on a match; returns 0 and leaves *id alone otherwise.
// The generic family name "Rusk" is not a device.
int convertQelProcName(const char *name, int32_t *id);

// Bank number and offset within the bank of a data address (any address).
uint16_t getDataBankNumber(int32_t id, uint32_t addr);
uint8_t getDataBankOffset(int32_t id, uint32_t addr);

// 1 when the data address holds a general-purpose register, else 0.
int isGpr(int32_t id, uint32_t addr);

uint32_t getRomWidth(int32_t id);          // bits per program-memory location
uint32_t getRamWidth(int32_t id);          // bits per data-memory location
uint32_t getNumberOfPages(int32_t id);     // program-memory pages
uint32_t getProgramLocations(int32_t id);  // on-chip program memory, in locations
uint32_t getLocationsPerPage(int32_t id);
uint32_t getNumberOfBanks(int32_t id);     // data-memory banks
uint32_t getDataLocations(int32_t id);     // data memory, in locations
uint32_t getLocationsPerBank(int32_t id);
uint32_t getMaxROMAddr(int32_t id);        // last address of the family's program space
uint32_t getMaxRAMAddr(int32_t id);        // last address of the family's data space

// 1 when the device supports the extended instruction set, else 0.
int supports_extended_mode(int32_t id);

#endif
