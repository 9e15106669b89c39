// Runtime permissions. The desktop grants every permission the game asks for; the answers of a
// device whose player says no can be chosen, so the game's deny paths can be taken (tests).
#pragma once

#include <string_view>

namespace Platform {

class Permissions {
public:
    static constexpr const char* WriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

    enum class Answer {
        Granted,           // granted already (the desktop)
        GrantedOnRequest,  // missing; the player allows it when asked
        Denied,            // missing; the player says no when asked
        DeniedForever,     // missing; the player says no and never to ask again
    };

    static bool IsGranted(std::string_view permission);
    // Shows the system's question and returns before the player answers, as a device does: the
    // answer shows in IsGranted afterwards. False when the question cannot be asked at all.
    static bool Request(std::string_view permission);
    // How many times Request was called since the last Reset.
    static int Requests();

    // The answer the player gives (or gave) to the question.
    static Answer Answered();
    static void SetAnswer(Answer answer);
    static void Reset();  // granted, no requests
};

}  // namespace Platform
