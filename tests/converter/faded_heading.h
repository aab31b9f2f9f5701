#pragma once

namespace ConverterFixtures {

// A heading painted as a shading through a soft mask of its letters at 80 %, as TikZ fades text
// (made with pdflatex), over a line of plain words.
inline constexpr const char* kFadedHeading = R"(\documentclass{article}
\usepackage{tikz}
\usetikzlibrary{fadings}
\begin{tikzfadingfrompicture}[name=heading]
\node[text=transparent!20] {\Large Diplomas and awards};
\end{tikzfadingfrompicture}
\pagestyle{empty}
\begin{document}
\noindent\begin{tikzpicture}
\shade[path fading=heading, fit fading=false, left color=black, right color=gray]
  (-3.5,-0.5) rectangle (3.5,0.5);
\end{tikzpicture}

\medskip
\noindent The body of the page follows its heading in plain black words.
\end{document}
)";

}  // namespace ConverterFixtures
