// Draws the reference picture of the stroke test (caps and joins of thick
// strokes) with Java2D, an independent rasteriser; the test builds the same
// drawing as a DefineShape4 and compares. Run with any JDK:
//   javac Strokes.java && java -Djava.awt.headless=true Strokes strokes.png
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.Path2D;
import java.awt.image.BufferedImage;
import java.io.File;
import javax.imageio.ImageIO;

public class Strokes {
    public static void main(String[] args) throws Exception {
        BufferedImage img = new BufferedImage(200, 150, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = img.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, 200, 150);
        g.setColor(new Color(20, 40, 160));
        // Caps: none (butt), round, square; lines from x 30 to 90.
        int[] caps = {BasicStroke.CAP_BUTT, BasicStroke.CAP_ROUND, BasicStroke.CAP_SQUARE};
        for (int i = 0; i < 3; i++) {
            g.setStroke(new BasicStroke(12f, caps[i], BasicStroke.JOIN_ROUND, 10f));
            Path2D.Double p = new Path2D.Double();
            p.moveTo(30, 30 + 40 * i);
            p.lineTo(90, 30 + 40 * i);
            g.draw(p);
        }
        // Joins: miter, round, bevel; an open V from (120, y) down to (150, y + 25) and up to (180, y).
        int[] joins = {BasicStroke.JOIN_MITER, BasicStroke.JOIN_ROUND, BasicStroke.JOIN_BEVEL};
        for (int i = 0; i < 3; i++) {
            g.setStroke(new BasicStroke(12f, BasicStroke.CAP_BUTT, joins[i], 10f));
            Path2D.Double p = new Path2D.Double();
            p.moveTo(120, 15 + 45 * i);
            p.lineTo(150, 40 + 45 * i);
            p.lineTo(180, 15 + 45 * i);
            g.draw(p);
        }
        g.dispose();
        ImageIO.write(img, "png", new File(args[0]));
    }
}
