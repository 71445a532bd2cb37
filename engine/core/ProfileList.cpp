#include "engine/core/ProfileList.h"

#include "engine/core/CharClass.h"
#include "engine/core/LineReader.h"
#include "engine/core/ServerProtocol.h"

namespace pl {

std::u16string DisplayProfileName(const std::u16string& serverName) {
    if (serverName == u"Comprehensive") return u"General";
    if (serverName == u"Creative-writing") return u"Creative writing";
    return serverName;
}

ProfileListParse ParseProfileList(const std::u16string& answer, size_t position, bool lineCutBefore) {
    ProfileListParse result;
    if (lineCutBefore) return result;
    LineReader reader(answer, position);
    std::u16string line;
    if (!reader.ReadLine(line, kProfileLineBuffer)) {
        result.state = ProfileListState::Truncated;
        return result;
    }
    const LeadingNumber count = ParseLeadingNumber(line);
    if (!count.hasNumber || count.value < 0 || reader.LineWasCut()) return result;
    result.state = ProfileListState::Complete;
    for (int32_t made = 0; made < count.value; ++made) {
        std::u16string numberLine, nameLine;
        if (!reader.ReadLine(numberLine, kProfileLineBuffer)) {
            result.state = ProfileListState::Truncated;
            break;
        }
        const LeadingNumber number = ParseLeadingNumber(numberLine);
        const bool haveName = reader.ReadLine(nameLine, kProfileLineBuffer);
        if (!number.hasNumber || reader.LineWasCut()) {
            result.state = ProfileListState::Malformed;
            break;
        }
        if (!haveName) {
            result.state = ProfileListState::Truncated;
            break;
        }
        result.profiles.push_back(ServerProfile{number.value, DisplayProfileName(nameLine)});
    }
    return result;
}

ProfilesReply ParseQueryProfilesReply(int transferResult, const std::u16string& answer, bool parseList) {
    ProfilesReply reply;
    if (transferResult == kTransferAborted) {
        reply.letter = status::kCancelled;
        return reply;
    }
    if (transferResult != kTransferOk) {
        reply.letter = status::kNoConnection;
        return reply;
    }
    if (answer.empty()) {
        reply.letter = status::kInvalid;
        reply.diagnostic = ProfileDiagnostic::EmptyAnswer;
        return reply;
    }
    LineReader reader(answer);
    reader.ReadLine(reply.statusLine, kProfileLineBuffer);
    const StatusLetter parsed = ParseStatusLetter(reply.statusLine);
    reply.letter = parsed.letter;
    if (parsed.invalid) {
        reply.diagnostic = ProfileDiagnostic::InvalidAnswer;
        return reply;
    }
    if (!IsSuccessLetter(reply.letter)) return reply;
    if (parseList) {
        reply.listParsed = true;
        reply.list = ParseProfileList(answer, reader.Position(), reader.LineWasCut());
        if (!reply.list.Usable()) {
            reply.letter = status::kInvalid;
            reply.diagnostic = ProfileDiagnostic::UnusableList;
            return reply;
        }
    }
    reply.success = true;
    return reply;
}

std::u16string UnusableProfileListMessage(const ProfilesReply& reply) {
    const char16_t* what = reply.list.state == ProfileListState::Truncated ? u"incomplete" : u"malformed";
    return std::u16string(u"Profile list in server response is ") + what +
           u"; the stored profiles are kept ('" + reply.statusLine + u"')";
}

int32_t ProfileForRequest(int32_t current, int32_t profileNumber) {
    return profileNumber > 1 ? profileNumber : current;
}

int32_t CurrentAfterList(int32_t current, const ProfileVector& list) {
    if (current < 0 && !list.empty()) return list.front().number;
    return current;
}

bool IsListedProfile(const ProfileVector& list, int32_t number) {
    for (const ServerProfile& p : list) {
        if (p.number == number) return true;
    }
    return false;
}

std::u16string ProfileName(const ProfileVector& list, int32_t number) {
    for (const ServerProfile& p : list) {
        if (p.number == number) return p.name;
    }
    return std::u16string();
}

ProfileChoice SettleCurrentProfile(int32_t settingsProfile, const ProfileVector& list) {
    ProfileChoice choice;
    if (settingsProfile >= 0 && IsListedProfile(list, settingsProfile)) {
        choice.current = settingsProfile;
        return choice;
    }
    if (list.empty()) {
        choice.current = -1;
        return choice;
    }
    choice.current = list.front().number;
    choice.writeBack = true;
    return choice;
}

ProfileRegistryPlan PlanProfileRegistrySync(std::set<std::u16string> storedLowerNames, const ProfileVector& list) {
    ProfileRegistryPlan plan;
    for (const ServerProfile& p : list) {
        auto found = storedLowerNames.find(ToLowerText(p.name));
        if (found != storedLowerNames.end()) {
            storedLowerNames.erase(found);
        } else {
            plan.toWrite.push_back(p);
        }
    }
    plan.toDelete.assign(storedLowerNames.begin(), storedLowerNames.end());
    return plan;
}

}  // namespace pl
