/*
 * Sets its timer again at each activation, so the object can be shown repeatedly.
 */
#include "effects/SelfDecativator.h"

#include "platform/GameObject.h"

void SelfDecativator::OnEnable() { Invoke("Deactive", deactiveTime, [this] { Deactive(); }); }

void SelfDecativator::Deactive() { gameObject().SetActive(false); }
