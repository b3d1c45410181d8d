#include <memory>

#include "sdk/publisher/IPublisherPresenter.h"

namespace Sdk::Publisher {

std::shared_ptr<IPublisherPresenter> MakeDefaultPublisherPresenter() { return nullptr; }

}  // namespace Sdk::Publisher
