#pragma once
// "Dienste" > "falsche Ehen anzeigen": the multipurpose grid shows the unions in which the
// shown person stands on the other sex's side.

class TFormA;

namespace commands {

void falscheEhenanzeigen1Click(TFormA& form);

}  // namespace commands
