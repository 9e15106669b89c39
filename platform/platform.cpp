// Our stand-ins for the services this machine lacks live in this library.
namespace Platform {}
