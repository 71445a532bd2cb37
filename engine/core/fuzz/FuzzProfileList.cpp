// The QueryProfiles answer: the status line and the profile list.
#include "engine/core/CharClass.h"
#include "engine/core/ProfileList.h"
#include "engine/core/answers/ServerAnswerWriter.h"
#include "engine/core/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pl;
    const std::u16string text = FuzzText(data, size);
    const ProfilesReply reply = ParseQueryProfilesReply(kTransferOk, text, true);
    FuzzCheck(reply.statusLine.size() < kProfileLineBuffer);
    // Success with a list means a whole list; anything else never reaches the stored profiles.
    if (reply.success) FuzzCheck(reply.listParsed && reply.list.Usable());
    if (reply.listParsed && !reply.list.Usable()) FuzzCheck(!reply.success && reply.letter == u'f');
    FuzzCheck(reply.list.profiles.size() <= text.size() / 2 + 1);
    for (const ServerProfile& p : reply.list.profiles) FuzzCheck(p.name.size() < kProfileLineBuffer);

    if (reply.success) {
        // What the stand-in server writes for this list reads back as the same list.
        const ProfilesReply again =
            ParseQueryProfilesReply(kTransferOk, WriteProfileListAnswer(reply.letter, reply.list.profiles), true);
        FuzzCheck(again.success && again.list.profiles == reply.list.profiles);

        std::set<std::u16string> stored;
        for (const ServerProfile& p : reply.list.profiles) stored.insert(ToLowerText(p.name) + u"x");
        const ProfileRegistryPlan plan = PlanProfileRegistrySync(stored, reply.list.profiles);
        FuzzCheck(plan.toDelete.size() <= stored.size());
        FuzzCheck(plan.toWrite.size() <= reply.list.profiles.size());
        const ProfileChoice choice = SettleCurrentProfile(-1, reply.list.profiles);
        FuzzCheck(reply.list.profiles.empty() ? choice.current == -1 && !choice.writeBack
                                              : choice.current == reply.list.profiles.front().number);
    }
    return 0;
}
