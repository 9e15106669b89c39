// The game's framework (events, storage, scene switching, utilities) lives in this library.
namespace Core {}
