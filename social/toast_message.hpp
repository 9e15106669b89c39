// The game's short confirmation messages ("The picture is saved!"), shown through the
// platform's toast.
#pragma once

#include <string>
#include <string_view>

class ToastMessage {
public:
    std::string toastString;  // the text shown last

    // Shows `text` as a short message over the current world's screen.
    void showToastOnUiThread(std::string_view text);
};
