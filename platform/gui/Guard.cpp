#include "Guard.h"

#include "platform/core/ExitRequest.h"

namespace platform {

void reportException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ExitRequest&) {
        throw; // program end requested from deep inside a handler
    } catch (const std::exception& e) {
        dialogs().exception(QString::fromUtf8(e.what()));
    } catch (...) {
        dialogs().exception(QString());
    }
}

} // namespace platform
