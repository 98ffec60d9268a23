// The settings model's locks and the policy's fixed values: what the policy manager's login,
// the group policy, the user's stored policies and the printer data's rules force on a job,
// the markers of the group's policy and the lock-key command. The policy checks of the user
// driver, the sheets and the prompts, the printer data's rules, the document events, the
// private escapes and the Basic tab call these; scripts/check-settings-writes.py refuses a
// write of these fields anywhere else. The values a policy fixes in the job's own choices
// (duplex, pages per sheet, paper, colour) land afterwards through those groups' operations,
// by the printer data's rules that read the flags written here.
//
// (LockKeyFlags +820: LockKeyOn; PolicyUserName +1040 to PolicyPassword +1684, the login;
// PolicyFlags +1816: PrintingRefused, MonochromeForced, PaperForced, PagesPerSheetForced,
// QuickPrintTabOnly, TonerSaveForced, DuplexForced, MailPageLimit; PolicyPaper +1820,
// PolicyNupPages +1822, PolicyMailPageLimit +1824; PolicyChanges +1828: the PolicyChanged bits,
// MailPageLimitApplied; GroupPolicyMarkers +1836 (SettingsBit::GroupMarker*), GroupPolicyPaper
// +1844, GroupPolicyNupPages +1846, GroupPolicyMailPageLimit +1848.)
//
//   operation                reads                                   writes
//   -----------------------  --------------------------------------  ---------------------------------
//   SetPolicyFlag            -                                       one bit of PolicyFlags or
//                                                                    PolicyChanges
//   TakePolicyFlags          -                                       the PolicyFlags bits of a mask
//   SetGroupPolicyMarker     -                                       one GroupPolicyMarkers byte
//   ApplyPolicyPaper         -                                       PaperForced, PolicyPaper
//   ApplyGroupPolicyPaper    -                                       PaperForced, PolicyPaper, the paper
//                                                                    marker, GroupPolicyPaper
//   ApplyPolicyNupPages      -                                       PagesPerSheetForced, PolicyNupPages
//   ApplyGroupPolicyNupPages -                                       PagesPerSheetForced, PolicyNupPages,
//                                                                    the pages marker, GroupPolicyNupPages
//   MailSheetLimit           DuplexForced, DuplexOn, ManualDuplex,   - (the sheets a limit allows)
//                            DuplexSeparator, OhpInsertOn
//   ApplyMailPageLimit       as MailSheetLimit                       PolicyMailPageLimit
//   ApplyGroupMailPageLimit  as MailSheetLimit                       PolicyMailPageLimit, the mail
//                                                                    marker, GroupPolicyMailPageLimit
//   ApplyGroupPolicyMarkers  the markers, GroupPolicyPaper,          PolicyFlags, PolicyPaper,
//                            GroupPolicyNupPages,                    PolicyNupPages, PolicyMailPageLimit
//                            GroupPolicyMailPageLimit; model, setup
//   ClearPolicyLogin         -                                       PolicyUserName to PolicyChanges (zero)
//   ForgetPolicyLogin        PolicyChanges (kept when asked)         PolicyUserName to PolicyChanges
//                                                                    (zero), PolicyNupPages 1
//   ClearPolicies            -                                       PolicyUserName to
//                                                                    GroupPolicyMailPageLimit (zero)
//   ForgetPolicyChanges      -                                       PolicyChanges (zero)
//   ResetPolicyValues        -                                       PolicyNupPages, GroupPolicyNupPages (1)
//   RepairPolicyValues       PolicyNupPages, GroupPolicyNupPages     either, when not a pages count; the
//                                                                    last units of PolicyUserName and
//                                                                    PolicyPassword (zero)
//   CopyPolicyValues         the other record's policy values        PolicyFlags (a mask's bits),
//                                                                    PolicyPaper, PolicyNupPages,
//                                                                    PolicyMailPageLimit; PolicyUserName,
//                                                                    PolicyPassword, PolicyChanges
//   CopyGroupPolicies        the other record's group policy         GroupPolicyMarkers, GroupPolicyPaper,
//                                                                    GroupPolicyNupPages,
//                                                                    GroupPolicyMailPageLimit
//   TakeJobInfoPolicy        a job-information block                 PolicyUserName, PolicyPassword,
//                                                                    PolicyFlags bits 0-7, PolicyPaper,
//                                                                    PolicyNupPages, PolicyMailPageLimit,
//                                                                    PolicyChanges, the group policy
//   SetLockKey               -                                       LockKeyOn
//   SetPolicyUserName        -                                       PolicyUserName (the bytes given)
//   SetPolicyPassword        -                                       PolicyPassword (the bytes given)
//   ClearPolicyPassword      -                                       PolicyPassword (zero)
//   PolicyLoginAndValues     PolicyUserName to PolicyChanges         -
//   RestorePolicyLoginAndValues  -                                   PolicyUserName to PolicyChanges
//
// The login's user name and its sealed password (PolicyUserName, PolicyPassword) are read
// from the policy manager by the policy checks, through the sealing helpers
// (printerdata/SealedSecret.h); these operations only put, clear, keep or carry the bytes
// they are given and never log them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"

namespace settingsmodel {

// A policy's bit: one of PolicyFlags (what the policy forces) or PolicyChanges (what its rules
// changed in the job); a bit of another field is not written.
void SetPolicyFlag(void* settings, FieldBit<uint32_t> bit, bool on);
// The PolicyFlags bits of mask become those of value (the job information's flags).
void TakePolicyFlags(void* settings, uint32_t value, uint32_t mask);
// One of the group policy's markers (SettingsBit::GroupMarker*); an index past them is not
// written.
void SetGroupPolicyMarker(void* settings, size_t marker, uint8_t value);

// The policy's paper: forced or not, and the paper when it is.
void ApplyPolicyPaper(void* settings, bool forced, uint16_t paper);
// The group policy's paper: as ApplyPolicyPaper, and when forced its marker and value too.
void ApplyGroupPolicyPaper(void* settings, bool forced, uint16_t paper);

// The policy's pages per sheet: forced unless 0 (no policy) or 1; the pages the policy fixes
// when forced, one when there is no policy (1 itself leaves the value as it was).
void ApplyPolicyNupPages(void* settings, uint32_t pages);
// The group policy's pages per sheet: as ApplyPolicyNupPages on both values, its marker on
// when forced.
void ApplyGroupPolicyNupPages(void* settings, uint32_t pages);

// The client-profile locks of kept (1836-1848) carried into settings, and with policy the
// policy group too (its text, its block, bits 0-7 of its flags one by one, its values): what a
// rebuilt default record keeps of the one it replaced.
void KeepClientProfileFields(const void* kept, bool policy, void* settings);

// The sheets a mail program's page limit allows: twice the pages when both sides are printed
// (duplex forced or on, either kind) or transparencies get interleaves, and one more for the
// separator sheet of a manual duplex; at most the field's largest value.
uint16_t MailSheetLimit(const void* settings, uint32_t pages);
// The mail program's limit of pages as sheets (MailSheetLimit).
void ApplyMailPageLimit(void* settings, uint32_t pages);
// The group policy's mail limit: the marker on, both limits the sheets.
void ApplyGroupMailPageLimit(void* settings, uint32_t pages);

// The group policy's markers become the policy's flags and values: each marker forces its
// flag (monochrome also on a monochrome model); toner saving not on models without it, duplex
// not without an installed automatic duplex unit.
void ApplyGroupPolicyMarkers(void* settings, const ModelCapabilityRecord* model, const SetupData* setup);

// The login, the policy's flags, values and changes all zero (a record older than the policy
// block); the group policy stays.
void ClearPolicyLogin(void* settings);
// A previous user's login and policy values go (the login, the flags, the values and, unless
// keepChanges, the changes), pages per sheet back to one. The group policy stays.
void ForgetPolicyLogin(void* settings, bool keepChanges);
// Everything of the policy goes, the group policy's too, before the stored policies are read.
void ClearPolicies(void* settings);
// The sheets' result carries no changes of a policy's rules.
void ForgetPolicyChanges(void* settings);

// The record's first values: pages per sheet one for the policy and the group policy.
void ResetPolicyValues(void* settings);
// A stored record's policy values: the login's name and password end within their fields (the
// last unit of the name, the last two bytes of the password zero), and a pages per sheet that
// no pages count is goes back to one for the policy, to two for the group's.
void RepairPolicyValues(void* settings);

// Another record's policy values: the PolicyFlags bits of flagsMask, the paper, the pages per
// sheet and the mail limit, and with withLoginAndChanges the login (its name and its password
// as stored, sealed) and PolicyChanges.
void CopyPolicyValues(void* settings, const void* from, uint32_t flagsMask, bool withLoginAndChanges);
// Another record's group policy: its markers and values.
void CopyGroupPolicies(void* settings, const void* from);

// The policy a job-information block carries (a private escape's, printerdata/
// PrivateEscapeTransfer.h): the login, bits 0-7 of the flags, the values, the changes and the
// group policy, each as the block has it; the block is a JobInfoBlock's bytes.
void TakeJobInfoPolicy(void* settings, const void* block);

// The lock-key command goes with the job's status.
void SetLockKey(void* settings, bool on);

// The policy login's user name and password fields, the caller's bytes copied whole (at most
// the field's size; the rest of the field as it was). The caller wipes its own copy.
void SetPolicyUserName(void* settings, const void* user, size_t bytes);
void SetPolicyPassword(void* settings, const void* password, size_t bytes);
// The password field zeroed whole.
void ClearPolicyPassword(void* settings);

// The login and the policy's values as they stand (the bytes from PolicyUserName to the end of
// PolicyChanges), to be put back whole after a merge that must not change them.
std::vector<uint8_t> PolicyLoginAndValues(const void* settings);
void RestorePolicyLoginAndValues(void* settings, const std::vector<uint8_t>& kept);

}  // namespace settingsmodel
