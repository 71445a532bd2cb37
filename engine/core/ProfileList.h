#pragma once
// Writing profiles: the QueryProfiles answer, the rules that pick the current profile, and the plan
// that mirrors the server's list into the registry.
//
// A profile answer that is cut short or malformed is told apart from a list the server really sent, so
// the caller never replaces good stored profiles by a broken list (and never ends up with profile -1
// because of one).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/core/ServerProfile.h"

namespace pl {

using ProfileVector = std::vector<ServerProfile>;

const size_t kProfileLineBuffer = 256;  // the status line and every list line keep at most 255 units

enum class ProfileListState {
    Complete,   // every announced profile was read (a count of 0 gives a complete empty list)
    Truncated,  // the answer ended before the announced profiles, or inside one
    Malformed,  // a line did not fit its buffer, the count is negative, or the count or a
                // profile number is not a number
};

struct ProfileListParse {
    ProfileListState state = ProfileListState::Malformed;
    ProfileVector profiles;  // the profiles read, renamed; only to be applied when Complete
    bool Usable() const { return state == ProfileListState::Complete; }
};

// Reads the list that follows the status line, from position on. lineCutBefore: the status line itself
// did not fit its buffer (the list is then unreadable).
ProfileListParse ParseProfileList(const std::u16string& answer, size_t position, bool lineCutBefore);

// "Comprehensive" is listed as "General", "Creative-writing" as "Creative writing".
std::u16string DisplayProfileName(const std::u16string& serverName);

enum class ProfileDiagnostic {
    None,
    EmptyAnswer,        // log `kEmptyProfilesAnswerMessage`, Error, LOGIC
    InvalidAnswer,      // log `InvalidResponseMessage`(status line), Error, LOGIC
    UnusableList,       // log `UnusableProfileListMessage`, Error, LOGIC
};

struct ProfilesReply {
    bool success = false;
    char16_t letter = u'f';
    ProfileDiagnostic diagnostic = ProfileDiagnostic::None;
    std::u16string statusLine;  // the first line of the answer, at most 255 units
    bool listParsed = false;    // parseList was set and the letter was a success
    ProfileListParse list;      // when listParsed
};

// The whole QueryProfiles answer road after the transfer. A success letter followed by a list that is
// not Complete gives no success and the letter 'f', so the stored profiles stay as they are.
ProfilesReply ParseQueryProfilesReply(int transferResult, const std::u16string& answer, bool parseList);

const char16_t* const kEmptyProfilesAnswerMessage = u"Empty server response for Authenticate request!";
std::u16string UnusableProfileListMessage(const ProfilesReply& reply);

// The current profile for a request that names profileNumber: more than 1 becomes current, 1 or less
// keeps the current one.
int32_t ProfileForRequest(int32_t current, int32_t profileNumber);

// While a list is applied, the first listed profile becomes current when there was none.
int32_t CurrentAfterList(int32_t current, const ProfileVector& list);

bool IsListedProfile(const ProfileVector& list, int32_t number);
// The name of the listed profile with that number, or an empty text.
std::u16string ProfileName(const ProfileVector& list, int32_t number);

// The current profile from the settings' "Profile" value (-1 when empty): kept when it is listed;
// otherwise the first listed profile, written back to the settings. With no profile listed the
// current profile is -1 and nothing is written, so the user's setting survives until a list comes.
struct ProfileChoice {
    int32_t current = -1;
    bool writeBack = false;
};
ProfileChoice SettleCurrentProfile(int32_t settingsProfile, const ProfileVector& list);

// What mirroring a list into the registry does, given the lower-case names of the values already
// stored: names still listed keep their stored value; new names are written with their number; stored
// names the server no longer lists are deleted. Names compare without regard to case.
struct ProfileRegistryPlan {
    ProfileVector toWrite;
    std::vector<std::u16string> toDelete;  // lower-case, as stored
};
ProfileRegistryPlan PlanProfileRegistrySync(std::set<std::u16string> storedLowerNames, const ProfileVector& list);

}  // namespace pl
